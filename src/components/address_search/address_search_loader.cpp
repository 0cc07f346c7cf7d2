/*
 * Finds the address search plugin file and loads it at most once per process, keeping the loader
 * and its root object in a function-local static. modulePath tries the candidates in order and
 * takes the first file that exists. module gives the cached instance or loads that file, reporting
 * why it failed.
 */
#include "components/address_search/address_search_loader.h"

#include "components/address_search/address_search_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QStringList candidates()
{
    const QString explicitFile = qEnvironmentVariable("SOLMARU_ADDRESS_SEARCH_MODULE");
    if (!explicitFile.isEmpty())
        return {explicitFile};
    const QString file = QStringLiteral(SOLMARU_ADDRESS_MODULE_FILE);
    const QDir appDir(QCoreApplication::applicationDirPath());
    // The order of this list is the search order: a copy beside the executable wins over the
    // installed and bundle places, and the build folder comes last.
    return {
        appDir.filePath(file),
        appDir.filePath(u"../lib/solmaru/"_s + file),
        appDir.filePath(u"../PlugIns/"_s + file),
        QDir(QStringLiteral(SOLMARU_ADDRESS_MODULE_BUILD_DIR)).filePath(file),
    };
}

struct LoadedModule
{
    QPluginLoader *loader = nullptr;
    AddressSearchModule *module = nullptr;
};

LoadedModule &loaded()
{
    static LoadedModule state;
    return state;
}

} // namespace

namespace AddressSearchLoader {

QString modulePath()
{
    for (const QString &path : candidates()) {
        if (QFileInfo(path).isFile())
            return QFileInfo(path).absoluteFilePath();
    }
    return {};
}

bool isLoaded()
{
    return loaded().module != nullptr;
}

AddressSearchModule *module(QString *error)
{
    LoadedModule &state = loaded();
    // Once loaded, later calls skip the file search, so a module file removed or replaced
    // afterwards changes nothing.
    if (state.module)
        return state.module;
    const QString path = modulePath();
    if (path.isEmpty()) {
        if (error)
            *error = u"address search module not found"_s;
        return nullptr;
    }
    // Never unloaded: the web engine does not survive being unloaded.
    auto *loader = new QPluginLoader(path, QCoreApplication::instance());
    QObject *root = loader->instance();
    auto *module = qobject_cast<AddressSearchModule *>(root);
    if (!module) {
        if (error)
            *error = loader->errorString();
        // The failed loader is released and the state stays empty, so the next call searches and
        // tries again.
        loader->deleteLater();
        return nullptr;
    }
    state.loader = loader;
    state.module = module;
    return module;
}

} // namespace AddressSearchLoader
