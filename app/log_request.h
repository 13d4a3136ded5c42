// The trace log on request: VELDRA_LOG names the file, read once at start-up.
#pragma once

// The environment variable that names the log file.
constexpr const wchar_t* LOG_FILE_VARIABLE = L"VELDRA_LOG";
// Rotation moves the file to its backup (the name with ".bak" added) when it
// reaches this size, so the two together hold at most about 2 MiB.
constexpr long LOG_FILE_SIZE_LIMIT = 1L << 20;

// Opens the trace log for appending, lines prefixed with date, time and
// milliseconds, when the variable names a file (several instances may share
// one); with no variable (or an empty one) the log stays closed, and a file
// that cannot be written leaves it closed too. false when a file was named
// but the log could not be opened on it.
bool open_log_on_request();
