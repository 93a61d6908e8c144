#pragma once

#include <QByteArray>
#include <QString>

/// A C library opened by file name when a job first needs it, so that the programs start without
/// mapping it and everything it depends on. Opening it again is cheap (the loader counts
/// references), and it stays mapped once opened, as such libraries may leave exit handlers or
/// thread-local storage behind (libpq with OpenSSL).
class RuntimeLibrary {
public:
    /// Opens fileName ("libpq.so.5"), searched for as the dynamic loader searches.
    explicit RuntimeLibrary(const QByteArray &fileName);
    ~RuntimeLibrary();
    RuntimeLibrary(const RuntimeLibrary &) = delete;
    RuntimeLibrary &operator=(const RuntimeLibrary &) = delete;

    /// Points function at the library's function of that name, or at null when it has none.
    template <typename Function> void resolve(Function &function, const char *name)
    {
        function = reinterpret_cast<Function>(symbol(name));
    }

    /// Whether the library opened and every function asked for was found.
    bool isLoaded() const { return m_failure.isEmpty(); }
    const QByteArray &fileName() const { return m_fileName; }
    /// What went wrong first, without the library's name; "" while nothing did.
    const QString &failure() const { return m_failure; }
    /// The first failure with the library's name ("cannot load libpq.so.5: ..."); "" while none.
    QString errorText() const;

private:
    void *symbol(const char *name);

    QByteArray m_fileName;
    void *m_handle = nullptr;
    QString m_failure;
};
