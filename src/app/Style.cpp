#include "Style.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

bool ApplyNamedStyle(QApplication& app, const QString& name) {
    if (name != QLatin1String(KorvaStyleName)) return false;
    // A dark, smoky quartz look on the Fusion style.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    const QColor smoke(0x3a, 0x37, 0x3b), deep(0x26, 0x24, 0x28), quartz(0xc9, 0xb8, 0xc4);
    const QColor text(0xe8, 0xe2, 0xe6), accent(0x9a, 0x7b, 0x91);
    p.setColor(QPalette::Window, smoke);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, deep);
    p.setColor(QPalette::AlternateBase, smoke);
    p.setColor(QPalette::ToolTipBase, quartz);
    p.setColor(QPalette::ToolTipText, deep);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x4a, 0x46, 0x4c));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, quartz);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x8a, 0x84, 0x88));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x8a, 0x84, 0x88));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x8a, 0x84, 0x88));
    app.setPalette(p);
    return true;
}
