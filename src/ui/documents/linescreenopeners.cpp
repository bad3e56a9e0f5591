#include "documents/linescreenopeners.h"

namespace osa::ui {

LineScreenOpeners lineScreenOpeners()
{
    return {};
}

} // namespace osa::ui
