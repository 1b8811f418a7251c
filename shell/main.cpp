#include <string>

#include "host/options.h"
#include "platform/program.h"
#include "shell/parents.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  // The report for parents is written without a window, a clock or a card.
  Options options;
  std::string error;
  if (ParseOptions(argc, argv, options, error) && options.report && !options.help &&
      !options.version)
    return RunReport(options);
  return program::Run(argc, argv, ProgramMain);
}
