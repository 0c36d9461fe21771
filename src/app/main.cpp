/*
 * Writes one debug log line and exits with status 0.
 */
#include "platform/log/Log.h"
int main() { furrow::log::debug("furrow"); return 0; }
