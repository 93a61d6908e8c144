#include "index/driverlibrary.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <dlfcn.h>

namespace {

// The loaded object that holds address: its base, and its file in *file.
const void *LoadedObject(const void *address, QString *file)
{
    Dl_info info {};
    if (address == nullptr || ::dladdr(address, &info) == 0)
        return nullptr;
    *file = QFile::decodeName(info.dli_fname);
    return info.dli_fbase;
}

// The function as the driver's plugin finds it: in the plugin or in the libraries it depends on.
// *file names the library it lies in, or the plugin when it is found nowhere else.
const void *DriverFunction(const QSqlDriver &driver, const char *function, QString *file)
{
    // The driver's meta-object is the plugin's own data.
    Dl_info plugin {};
    if (::dladdr(driver.metaObject(), &plugin) == 0)
        return nullptr;
    *file = QFile::decodeName(plugin.dli_fname);
    // A handle of the plugin as it is loaded: nothing is loaded or bound anew.
    void *const handle = ::dlopen(plugin.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr)
        return nullptr;
    const void *const found = ::dlsym(handle, function);
    ::dlclose(handle);
    return found;
}

} // namespace

IndexResult CheckDriverLibrary(
    const QSqlDatabase &db, const char *function, const void *ours, const QString &database)
{
    QString driverFile = QStringLiteral("?");
    QString ourFile = QStringLiteral("?");
    const void *const driverObject = db.driver() != nullptr
        ? LoadedObject(DriverFunction(*db.driver(), function, &driverFile), &driverFile)
        : nullptr;
    const void *const ourObject = LoadedObject(ours, &ourFile);
    if (driverObject != nullptr && driverObject == ourObject)
        return {};
    return IndexResult::described(
        IndexResult::Refused, AddedText::IndexDriverLibrary, { database, driverFile, ourFile });
}
