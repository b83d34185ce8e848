// On a disk the durable save's flush and rename are all there is to it.
#include "platform/PersistSaves.h"

namespace velkaron {

void PersistSaves() {}

}  // namespace velkaron
