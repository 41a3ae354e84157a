#pragma once
// Part icons: visual copies of a part's scene template (its sprites and their hierarchy, without
// any behaviour), turned and mirrored by the part's orientation, with switches and skins applied
// (parts/part_appearance.hpp). Icons themselves are built by PartGrid::LoadIcon.
#include "parts/part_appearance.hpp"
