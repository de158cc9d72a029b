// The settings store: keeps the Settings record and the main frame's window rectangle in
// the per-user registry under HKEY_CURRENT_USER\Software\MOX Applications\MoxTALLY, one
// named value per field. Start-up calls LoadSettings once, after the defaults are in the
// record and the main frame exists and before the frame is shown; the main frame's close
// (when SaveOnExit is set) and the preferences dialog's "Save Settings Now" call
// SaveSettings. Relies on the platform's key/value store (the registry's operations,
// types and byte counts) and on message boxes for the few failures the user is told of.
//
// The values, their names, types and byte counts, are the rows of the table of settings
// (SettingsTable.h), written and read in its order; the escapement, orientation and
// strike-out of the font are never stored.
//
// The height's sign: the store holds a magnitude; in memory the height is negative (a
// character height) once a load has found the product key or a save has run. The default
// +14 (a cell height) stays positive until then.
//
// Loading is lenient: a missing key or value, a value of another type, or an empty value
// leaves its field as it was; a value longer than its field is cut to fit (the first 4
// bytes of a number, the first byte of a byte-wide field, 9 characters of a mask, 31 of
// the face name). The frame is moved only when all four rectangle values are present. The
// typed paths are read from Path#1 to Path#10 and the recent files from RecentFile#1 to
// RecentFile#4, missing, empty and repeated ones left out.
#pragma once

#include "platform/store/KeyValueStore.h"
#include "settings/FrameRectangle.h"
#include "settings/Settings.h"
#include "settings/SettingsRegistry.h"

namespace mox {

// Reads the stored settings into the record and moves frame (may be null: not moved) to
// the stored rectangle. A first run (no product key yet) changes nothing and says nothing;
// a missing "Software" key is reported in a warning box, and so is a store file that exists
// but cannot be read (the store then keeps that file as it is) or that is damaged (what could
// be read is used, and the box names where the file is kept before it is written again).
void LoadSettings(Settings& settings, FrameRectangle* frame, SettingsRegistry& registry);
void LoadSettings(Settings& settings, FrameRectangle* frame, platform::KeyValueStore& store);
// On the per-user store (platform::KeyValueStore::User()).
void LoadSettings(Settings& settings, FrameRectangle* frame);

// Writes the record and frame's window rectangle (frame may be null: no rectangle is
// written), and leaves the in-memory font height negative. Failing to create the
// "Software" or "MOX Applications" key is reported in a message box, and so is the first
// failure to write the store's file (a folder that cannot be made, a file that cannot be
// written: the settings will not be kept), with the writer's reason. Returns true when every
// value was written and has reached the store's file.
bool SaveSettings(Settings& settings, const FrameRectangle* frame, SettingsRegistry& registry);
bool SaveSettings(Settings& settings, const FrameRectangle* frame, platform::KeyValueStore& store);
// On the per-user store (platform::KeyValueStore::User()).
bool SaveSettings(Settings& settings, const FrameRectangle* frame);

}  // namespace mox
