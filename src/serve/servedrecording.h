#pragma once

#include "core/languageblock.h"
#include "serve/httpexchange.h"
#include "serve/recordingfile.h"
#include "serve/recordingid.h"

#include <QByteArray>
#include <QStringView>

#include <optional>

class BrowserService;
struct Account;

/// A recording a session may use, found by its id and opened.
struct ServedRecording {
    RecordingId id;
    QByteArray path; // raw, absolute
    QByteArray row; // its RecordRow, whose cells are those a search row shows
    RecordingFile file; // open and regular; its size is the recording's
};

/// The recording the id names, opened, when the account may see it. An id that is malformed or
/// unknown, of a recording outside the service's roots, or of a channel the account may not see
/// is refused alike (404 "no such recording"), so ids cannot be probed; a recording that went
/// after indexing is 404 "the recording is no longer there". Without one, nothing, and *refusal
/// holds the answer to give. The row's texts are in language.
std::optional<ServedRecording> OpenServedRecording(BrowserService &service, const Account &account,
    QStringView id, LanguageBlock language, HttpResponse *refusal);

/// The refusal of an id that names nothing the session may use.
HttpResponse NoSuchRecording();
