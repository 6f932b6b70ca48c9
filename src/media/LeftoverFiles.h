#pragma once

#include <QString>

// Hidden files that writers keep while they work (a movie's ".name.HOST.PID.XXXXXX.part", a
// render's ".starbloom-render-HOST.PID.XXXXXX" folder of frames) are removed when the work
// ends, but a crash or SIGKILL leaves them. Their names carry the host and the process that
// made them, so a later run can tell its own kind's leftovers from files still being written,
// also in folders that several machines share.

// The movie writer's temporary files end so.
inline constexpr char kMoviePartSuffix[] = ".part";
// The offline renderer's staging folders (and write probes) start so.
inline constexpr char kRenderStagingPrefix[] = ".starbloom-render-";

// "HOST.PID" of this process: the host name with every character but letters, digits, '-'
// and '_' made '_' (so the name splits at its dots again).
QString leftoverOwnerTag();

enum class LeftoverKind {
    MoviePart, // ".NAME.HOST.PID.XXXXXX.part" files
    RenderStaging, // ".starbloom-render-HOST.PID.XXXXXX" folders and files
};

// Removes from `folder` (not below it) the leftovers of that kind made on this host by a
// process that no longer runs; a folder of frames goes with everything in it. Anything else
// stays: other hosts' files, running processes' files, names of another shape, symbolic
// links. Returns how many were removed.
int removeLeftovers(const QString& folder, LeftoverKind kind);
