// HGEARS, the door interface.
#include "doorif/flow/process_run.h"

int main(int argc, char** argv) { return hgears::RunProcess(argc, argv); }
