#pragma once

#include "state/AppState.h"
#include "store/SettingsSchema.h"
#include "store/SettingsStore.h"

#include <QString>

// Puts text into the row of that name on disk, as another launch (or a hand-edited file) left
// it; the values in memory are not touched. A name the table lacks stores nothing.
inline void storeRow(
    AppState& state, SettingsTable table, const QString& field, const QString& value)
{
    state.store().store(table, SettingsSchema::indexOf(table, field), value);
}
