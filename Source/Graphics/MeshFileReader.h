#pragma once

#include "Graphics/MeshGeometry.h"

#include <cstddef>
#include <cstdint>

/// Reads the chunked binary mesh format: an 8-byte header, then chunks of tag and size (the size
/// counts the 8 header bytes); the first chunk tagged "hsem" holds a skipped value, the index
/// count and indices, the vertex count and vertices. Mesh files are outside input: a file that
/// merely ends early keeps its counts, with zeros for every value it lacks (one cut before its
/// vertex count gets zero vertices enough for the indices it has); a file without a mesh chunk,
/// with a negative count, a count above the cap, or an index past the vertex count is refused.
class MeshFileReader
{
public:
    static constexpr uint32_t MESH_TAG = 0x6D657368;
    /// Larger counts are refused: their buffers would not fit the 32-bit sizes the device takes.
    /// Up to it, a count is allocated (and zero-filled) whatever the file holds.
    static constexpr uint32_t MAX_MESH_ELEMENTS = 1u << 26;

    /// Parses a whole file held in memory; false (geometry left empty) when it is refused, also
    /// when its counts cannot be allocated. truncated, when given, tells whether the file ended
    /// before its data did. maxElements lowers the cap (the fuzzer's inputs must not take
    /// gigabytes). Writes nothing to the log.
    static bool Parse(const uint8_t* bytes, size_t size, MeshGeometry& geometry, bool* truncated = nullptr,
                      uint32_t maxElements = MAX_MESH_ELEMENTS);

    /// Reads the file at path (backslashes allowed) and parses it. A file that cannot be opened
    /// gives the binary reader's error line, a refused one "WARNING: Bad mesh file: <path>" (the
    /// result is false either way), one that ends early "WARNING: Mesh file ends early, missing
    /// values are 0: <path>".
    static bool ReadFile(const char* path, MeshGeometry& geometry);
};
