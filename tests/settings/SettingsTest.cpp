// Tests of the Settings record: the start-up defaults, the table they come from, and the mask
// slot accessors.
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "settings/SettingsTable.h"

namespace mox {
namespace {

// Spoils fields of a Settings record, runs a default setter over it and compares, so a spoiled
// field that the setter skips fails its expectation. The three partial setters are tried
// separately first, then DefaultSettings has to show a sample of their combined results. The mask
// tests write with SetMaskText and read with MaskText, but also look at the raw Masks bytes,
// because leftovers behind a terminator do not show in the text.
TEST(SettingsDefaults, GeneralFlagsAndDisplayMode) {
  Settings settings;
  settings.SaveOnExit = 0;
  settings.RestoreOnCompletion = 5;
  settings.MinimizeOnUse = 5;
  settings.SortBy = 4;
  settings.CountHardLinksOnce = 0;
  settings.AllocatedSize = 5;
  SetGeneralDefaults(settings);
  EXPECT_EQ(settings.SaveOnExit, 1);
  EXPECT_EQ(settings.RestoreOnCompletion, 0);
  EXPECT_EQ(settings.MinimizeOnUse, 0);
  EXPECT_EQ(settings.SortBy, 1);
  EXPECT_EQ(settings.CountHardLinksOnce, 1);  // each file once,
  EXPECT_EQ(settings.AllocatedSize, 0);       // with its apparent size
}

TEST(SettingsDefaults, ReportFontIsCourierNewAtCellHeight14WithWeight1) {
  Settings settings;
  settings.ReportFont.lfEscapement = 9;
  settings.ReportFont.lfStrikeOut = 1;
  // This name has 31 characters and "Courier New" has 11, so copying only the new name and its
  // terminator would leave old letters from index 12 on.
  settings.ReportFont.SetFaceName("Some Much Longer Face Name Here");
  SetReportFontDefaults(settings);
  const platform::LOGFONT& font = settings.ReportFont;
  EXPECT_EQ(font.lfHeight, 14);
  EXPECT_EQ(font.lfWidth, 0);
  EXPECT_EQ(font.lfEscapement, 0);
  EXPECT_EQ(font.lfOrientation, 0);
  EXPECT_EQ(font.lfWeight, 1);
  EXPECT_EQ(font.lfItalic, 0);
  EXPECT_EQ(font.lfUnderline, 0);
  EXPECT_EQ(font.lfStrikeOut, 0);
  EXPECT_EQ(font.lfCharSet, 0);
  EXPECT_EQ(font.lfOutPrecision, 2);
  EXPECT_EQ(font.lfClipPrecision, 1);
  EXPECT_EQ(font.lfQuality, 2);
  EXPECT_EQ(font.lfPitchAndFamily, 0x12);
  // The whole field: the name and zeros after it, nothing left of the longer name.
  char expected[platform::LF_FACESIZE] = "Courier New";
  // The initializer zero-fills the rest of expected, so memcmp also covers the bytes behind the
  // terminator, which a string comparison would ignore.
  EXPECT_EQ(std::memcmp(font.lfFaceName, expected, sizeof expected), 0);
}

TEST(SettingsDefaults, MasksAreEmptiedWholly) {
  Settings settings;
  // With all ten bytes non-zero, zeroing only the first one, enough to make the text empty, would
  // still fail the whole-slot comparison below.
  for (MaskSlot& slot : settings.Masks) slot.fill('X');
  ClearMasks(settings);
  for (const MaskSlot& slot : settings.Masks) EXPECT_EQ(slot, MaskSlot{});
}

TEST(SettingsDefaults, DefaultSettingsHoldsEveryDefault) {
  const Settings settings = DefaultSettings();
  EXPECT_EQ(settings.SaveOnExit, 1);
  EXPECT_EQ(settings.SortBy, 1);
  EXPECT_EQ(settings.ReportFont.lfHeight, 14);
  EXPECT_EQ(settings.ReportFont.FaceName(), "Courier New");
  for (std::size_t i = 0; i < kMaskCount; ++i) EXPECT_EQ(settings.MaskText(i), "");
}

// A name twice would make two settings one value in the store.
TEST(SettingsTable, NamesEachValueOnce) {
  std::set<std::string_view> names;
  for (const SettingField& field : SettingFields())
    EXPECT_TRUE(names.insert(field.name).second) << field.name;
}

TEST(SettingsMasks, SlotsAreTenBytesHoldingNineCharacters) {
  static_assert(sizeof(MaskSlot) == 10);
  Settings settings;
  settings.SetMaskText(0, ".EXE");
  // Twelve characters go in; the slot keeps the first nine, drops "ABC" and leaves index 9 as the
  // terminator.
  settings.SetMaskText(4, "123456789ABC");
  EXPECT_EQ(settings.MaskText(0), ".EXE");
  EXPECT_EQ(settings.MaskText(4), "123456789");
  EXPECT_EQ(settings.Masks[4][9], '\0');
  // A shorter text replaces a longer one completely.
  settings.SetMaskText(4, "AB");
  EXPECT_EQ(settings.MaskText(4), "AB");
  EXPECT_EQ(settings.Masks[4], (MaskSlot{'A', 'B'}));
}

TEST(SettingsMasks, SlotWithoutTerminatorIsReadAsNineCharacters) {
  Settings settings;
  // Even index 9 is non-zero now, so the read has to stop by count and not by finding a zero.
  settings.Masks[2].fill('Z');
  EXPECT_EQ(settings.MaskText(2), "ZZZZZZZZZ");
}

}  // namespace
}  // namespace mox
