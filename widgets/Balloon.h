#pragma once

// The balloon hint module. Module start: defaults, the shadow pattern, and
// the balloon window installed as the application's hint window.
void BalloonModuleStart();
