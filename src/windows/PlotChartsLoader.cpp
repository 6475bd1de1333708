#include "windows/PlotCharts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

QStringList PlotChartsPlaces() {
    // Installed, the plugin stands at the same place relative to the program; a program run
    // from the build tree finds it where the build put it. An installed program never looks
    // into a build tree: code is loaded only from where its own package put it.
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList places{QDir::cleanPath(QDir(programDir).filePath(QStringLiteral(KORVA_PLUGIN_RELDIR)))};
    const QString buildDir = QStringLiteral(KORVA_PLUGIN_BUILDDIR);
    const QString buildRoot = QDir::cleanPath(buildDir + QStringLiteral("/.."));
    if (programDir.startsWith(buildRoot + QLatin1Char('/'))) places << buildDir;
    return places;
}

PlotChartsFactory* LoadPlotCharts(QString& why, const QStringList& places) {
    const QString name = QStringLiteral(KORVA_PLOT_PLUGIN);
    QString file;
    for (const QString& place : places)
        if (const QString f = QDir(place).filePath(name); QFileInfo::exists(f)) {
            file = f;
            break;
        }
    if (file.isEmpty()) {
        why = QCoreApplication::translate("PlotCharts", "%1 not found in %2").arg(name, places.value(0));
        return nullptr;
    }
    // The library stays loaded, and the loader hands out the one instance it made.
    QPluginLoader loader(file);
    auto* factory = qobject_cast<PlotChartsFactory*>(loader.instance());
    if (!factory)
        why = loader.errorString().isEmpty()
                  ? QCoreApplication::translate("PlotCharts", "%1 does not hold the plot's charts").arg(file)
                  : loader.errorString();
    return factory;
}
