/*
 * Keeps Probe's FURROW_COMPONENT line out of the header that several tests include.
 */
#include "PhysicsFixture.h"

FURROW_COMPONENT(furrow::testing::Probe)
