// Splitting the command-line text into arguments. Plain values only.
#pragma once

// Counts the arguments of text and returns their number plus one (entry 0 is
// the program). With an array, also fills entries 1 onward with separately
// allocated copies (null where an allocation failed). Blanks are space and
// tab; a double quote starts a token that runs to the next double quote or the
// end of the text; there is no escape character.
int scan_arguments(const char* text, char** array);
