/*
 * Makes one pass over the arguments, offering each to the three option names before it may become
 * the bulletin number. A complaint does not stop the pass: the first one stays in the result for
 * the caller to check.
 */
#include "logrep/report_options.h"

#include <string_view>

namespace hgearlog {
namespace {

void Complain(ReportOptions& options, std::string text) {
  if (options.problem.empty()) options.problem = std::move(text);
}

// Takes the option `name` at arguments[i] with its file, moving i past it;
// false when arguments[i] is another parameter.
bool TakeOption(const std::vector<std::string>& arguments, std::size_t& i, std::string_view name,
                ReportOptions& options) {
  const std::string& argument = arguments[i];
  std::string value;
  if (argument == name) {
    // The next argument is taken whatever it looks like, so "--log --html" names a log "--html".
    // At the end of the line the value stays empty and is complained of below.
    if (i + 1 < arguments.size()) value = arguments[++i];
  } else if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=') {
    value = argument.substr(name.size() + 1);
  } else {
    return false;
  }
  if (value.empty()) {
    Complain(options, std::string(name) + " needs a file name");
  } else if (name == "--log") {
    options.logs.push_back(value);
  } else {
    std::string& path = name == "--html" ? options.htmlPath : options.jsonPath;
    if (!path.empty()) Complain(options, std::string(name) + " is given twice");
    path = value;
  }
  return true;
}

}  // namespace

ReportOptions ParseReportOptions(const std::vector<std::string>& arguments) {
  ReportOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    bool taken = false;
    // After a match, i may already stand on the option's file, so the remaining names must not be
    // tried.
    for (const std::string_view name : {"--log", "--html", "--json"})
      if (!taken) taken = TakeOption(arguments, i, name, options);
    if (!taken && !options.bulletinNumber) options.bulletinNumber = arguments[i];
  }
  return options;
}

}  // namespace hgearlog
