#include "drivewatch/ShellLink.h"
