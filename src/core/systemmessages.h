#pragma once

/// Makes the system's descriptions of errors (strerror, and with it Qt's error strings) speak
/// the language block given (1000 Simplified, 2000 Traditional Chinese, 3000 English), from
/// the C library's own translations, whatever language the session itself uses. The window
/// shows those descriptions as they are; the language is fixed for the run, so this is called
/// once at start-up, before any other thread runs.
void UseSystemMessagesIn(int languageBase);
