#include "platform/program.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  return program::Run(argc, argv, ProgramMain);
}
