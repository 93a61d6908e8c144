/*
 * Tests a search path and converts it to the forms used for storing it, walking it and naming its
 * tree.
 */
#include "search/searchpath.h"

#include <QFile>

#include <sys/stat.h>

#include <cstdlib>

namespace {
constexpr int kShortPathLength = 3;
}

bool IsExistingFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

QString StoredSearchPath(const QString &path)
{
    // "/ab" stays as it is, while "/abc" becomes "/abc/".
    if (path.size() > kShortPathLength && !path.endsWith(u'/'))
        return path + u'/';
    return path;
}

QByteArray WalkStartFolder(const QString &path)
{
    QByteArray folder = QFile::encodeName(path);
    // An empty path becomes "/", the root folder.
    if (!folder.endsWith('/'))
        folder.append('/');
    return folder;
}

QString CanonicalFolderPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    // Given a null buffer, realpath allocates the result, which has to be freed here.
    char *resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved)
        return path;
    const QString canonical = QFile::decodeName(resolved);
    ::free(resolved);
    return canonical;
}
