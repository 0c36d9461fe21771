#pragma once
// The bound classes a test program's scene files and messages name. A test folder that
// needs any defines registerTestTypes in its TestTypes.cpp (furrow_test sees the file),
// and TestMain calls it before the first test.
namespace furrow::testing {

void registerTestTypes();

}  // namespace furrow::testing
