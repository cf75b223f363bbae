#pragma once
// Path texts in the two forms the programs accept. A text is DOS-form when it
// begins with a drive letter and ":" or holds a backslash; otherwise it is
// host-form (/srv/gt). Messages and drop files show a text in the form given.

#include <string>
#include <string_view>

namespace platform {

bool IsDosForm(std::string_view path);

// "\" for a DOS-form text, "/" for a host-form one.
char SeparatorOf(std::string_view path);

// Appends the text's separator unless the text is empty or already ends in it.
std::string WithSeparator(std::string path);

// Upper-cases the letters a to z of a DOS-form text; a host-form text keeps its
// case (host file systems are case-sensitive).
std::string UpperCaseDosPath(std::string path);

}  // namespace platform
