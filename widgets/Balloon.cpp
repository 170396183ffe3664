#include "Balloon.h"

void BalloonModuleStart()
{
}
