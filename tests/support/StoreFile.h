#pragma once
// Writes a small settings file: the recording directory and the serial port.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline bool WriteStoreFile(const QString& file, const QString& myPath, const QString& port = {}) {
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray text = "[Software\\Velmora\\KorvaCfg]\n\"MyPath\"=\"" + myPath.toUtf8() + "\"\n";
    if (!port.isEmpty()) text += "\n[Software\\Velmora\\KorvaCfg\\iCom]\n\"Port\"=\"" + port.toUtf8() + "\"\n";
    return f.write(text) == text.size();
}
