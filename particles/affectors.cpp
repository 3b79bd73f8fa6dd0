// The affectors' rules are inline in affectors.h, where the particle pass reaches them
// without a call; nothing more is needed here.
#include "particles/affectors.h"
