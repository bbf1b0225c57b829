// Program entry.
#include "app/driver.h"

int main(int argc, char** argv) { app::runProgram(argc, argv); }
