#pragma once

#include "audio/g726codec.h"
#include "index/indexlocation.h"
#include "index/indexsource.h"
#include "search/searchrunner.h"
#include "serve/audiocache.h"
#include "serve/folderidmemo.h"
#include "serve/httpexchange.h"
#include "serve/searchcache.h"
#include "serve/servicelogin.h"
#include "serve/storethread.h"

#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

/// Turns a query's criteria into the search of folder; returns why it cannot, or "".
using SearchRequestMaker = std::function<QString(
    const QList<QPair<QString, QString>> &criteria, const QString &folder, SearchRequest *)>;

/// What the service is set up with.
struct BrowserServiceSetup {
    IndexLocation database; // accounts, sessions and audit trail (the archive index's)
    QStringList roots; // the only folders a search looks in, canonical
    std::optional<IndexUse> index; // searched through the index, else by a walk
    SearchRequestMaker makeSearchRequest;
    QStringList origins; // the origins a state-changing request may come from
    bool originFromHost = false; // also scheme://Host, for a service on every address
    bool secure = false; // served over TLS
    G726Packing packing = G726Packing::Rfc3551; // of the recordings' G.726 code words
    AudioCacheSetup audioCache; // where recordings converted for listening are kept
    SessionLimits sessions; // how long a session lasts without a request, and at most
    std::function<bool()> stopping; // true once the service is to end; searches then stop
};

/// The browser-listening service: routes each request to its resource and answers it, with the
/// store on a thread of its own. Called from the HTTP server's threads at once.
class BrowserService {
public:
    explicit BrowserService(const BrowserServiceSetup &setup);
    ~BrowserService();

    /// Opens the store for writing (sessions are written) and the audio cache; call once before
    /// answering.
    [[nodiscard]] ServiceResult open();
    HttpResponse answer(const HttpRequest &request);
    /// The answer to a request refused before any route.
    static HttpResponse refusal(int status);

    /// The setup, its index use with the service's long-lived connections.
    const BrowserServiceSetup &setup() const { return m_setup; }
    AudioCache &audioCache() { return *m_audioCache; }
    /// The sessions' last searches, for their further pages.
    SearchCache &searchCache() { return m_searchCache; }
    /// The folder ids the pages' recording ids were made of, while the index is unchanged.
    FolderIdMemo &folderIds() { return m_folderIds; }
    /// Runs job with the login and store on the store's thread, returning when it has run.
    void withLogin(const std::function<void(ServiceLogin &)> &job);
    /// Runs job with the store's connection to the archive index on the store's thread.
    void withDatabase(const std::function<void(IndexDatabase &)> &job);
    /// Runs job on one of the searches' long-lived reader connections to the archive index, so
    /// that lookups of many requests run at once; on the store's when there is none. For jobs
    /// that only read the index.
    void withIndexReader(const std::function<void(IndexDatabase &)> &job);
    /// The live session of the request's cookie; without one, nothing, and refusal holds the
    /// answer to give instead (401, or the store's failure).
    std::optional<SessionIdentity> signedIn(const HttpRequest &request, HttpResponse *refusal);

private:
    HttpResponse route(const HttpRequest &request);
    void endExpiredSessions();
    bool originAllowed(const HttpRequest &request) const;

    BrowserServiceSetup m_setup;
    SearchCache m_searchCache;
    FolderIdMemo m_folderIds;
    std::unique_ptr<IndexDatabase> m_db;
    std::unique_ptr<ServiceLogin> m_login;
    std::unique_ptr<AudioCache> m_audioCache;
    StoreThread m_store; // last: it ends first, before what its jobs use
};
