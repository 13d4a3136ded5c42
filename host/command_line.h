// Splitting the command-line text into arguments, as the Windows C run-time
// splits it for argv. Plain values only.
//
// The text is the command line after the program's name, as the start-up
// code hands it to WinMain; argv[0] never comes from it (the start-up takes
// the module path), so the run-time's own rule for the program's name, in
// which quotes only group, has no place here.
//
// The rules, in order of reading:
// - Blanks (space and tab) outside quotes end an argument; runs of them
//   between arguments count as one; leading and trailing ones give nothing.
// - A double quote turns quoting on or off and is dropped; blanks inside
//   quotes belong to the argument. "" on its own is an empty argument, and a
//   quote that is never closed runs to the end of the text.
// - Inside quotes, two double quotes in a row give one literal quote and the
//   quoting goes on (the Microsoft C run-time's rule since 2008; the older
//   one, and CommandLineToArgvW, end the quoting there).
// - Before a double quote, 2n backslashes give n backslashes and the quote
//   does its work; 2n+1 give n backslashes and a literal quote.
// - Backslashes before anything else are literal.
#pragma once

// Counts the arguments of text and returns their number plus one (entry 0 is
// the program). With an array, also fills entries 1 onward with separately
// allocated copies (null where an allocation failed), and nothing else.
int scan_arguments(const char* text, char** array);
