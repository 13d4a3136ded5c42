// The trace log on request: VELDRA_LOG names the file, read once at start-up.
#pragma once

// The environment variable that names the log file.
constexpr const char* LOG_FILE_VARIABLE = "VELDRA_LOG";
// Rotation moves the file to its backup (the name with ".bak" added) when it
// reaches this size, so the two together hold at most about 2 MiB.
constexpr long LOG_FILE_SIZE_LIMIT = 1L << 20;

// Opens the trace log, lines prefixed with date, time and milliseconds, when
// the variable names a file; with no variable (or an empty one) the log stays
// closed, and a file that cannot be written leaves it closed too.
void open_log_on_request();
