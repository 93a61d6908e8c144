#pragma once

#include "index/indexsource.h"

#include <QStringList>

#include <functional>
#include <optional>

/// "--index", "--database FILE|postgresql://...", "--refresh" and "--no-refresh", taken out of
/// a search's arguments. An SQLite index is refreshed unless --no-refresh says otherwise; a
/// PostgreSQL index only with --refresh.
struct IndexOptionsParse {
    bool useIndex = false;
    IndexUse use;
    QString error; // one line when the options are wrong

    /// The index a search is to use, or none for a walk.
    std::optional<IndexUse> asked() const
    {
        return useIndex ? std::optional<IndexUse>(use) : std::nullopt;
    }
};

IndexOptionsParse TakeIndexOptions(QStringList *arguments);

/// Tells a search's notices (a fallback to the walk) on standard error, as command does.
std::function<void(const QString &text)> ToolNotice(const char *command);
