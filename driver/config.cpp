#include "driver/config.h"

std::string ProgramDir;
std::string ProgramBase;
NodelistConfigRecord NodelistConfig;
