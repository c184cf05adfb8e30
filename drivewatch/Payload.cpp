#include "drivewatch/Payload.h"
