#include "core/runtimelibrary.h"

#include <dlfcn.h>

namespace {

// The loader's reason without the file name it starts with, which the message names already.
QString LoaderReason(const QByteArray &fileName)
{
    const char *const error = ::dlerror();
    QByteArray reason(error != nullptr ? error : "unknown error");
    if (reason.startsWith(fileName + ": "))
        reason.remove(0, fileName.size() + 2);
    return QString::fromLocal8Bit(reason);
}

} // namespace

RuntimeLibrary::RuntimeLibrary(const QByteArray &fileName)
    : m_fileName(fileName)
{
    // Resolving everything now turns a broken library into this job's error, not a later crash;
    // local symbols keep its names from standing in for another library's.
    m_handle = ::dlopen(m_fileName.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (m_handle == nullptr)
        m_failure = LoaderReason(m_fileName);
}

RuntimeLibrary::~RuntimeLibrary()
{
    // RTLD_NODELETE keeps the library mapped; this only gives back the reference.
    if (m_handle != nullptr)
        ::dlclose(m_handle);
}

void *RuntimeLibrary::symbol(const char *name)
{
    if (m_handle == nullptr)
        return nullptr;
    void *const address = ::dlsym(m_handle, name);
    if (address == nullptr && m_failure.isEmpty())
        m_failure = QStringLiteral("it has no function %1").arg(QString::fromLatin1(name));
    return address;
}

QString RuntimeLibrary::errorText() const
{
    if (m_failure.isEmpty())
        return {};
    return QStringLiteral("cannot load %1: %2").arg(QString::fromLocal8Bit(m_fileName), m_failure);
}
