// The picture file format (.grc): the one definition the interpreter
// (picture_draw.cpp), the store (picture_store.cpp) and the picture tool's
// compiler, walker and decompiler (tools/picture/) all read, so that a limit
// changed here changes what each of them accepts and says.
//
// A file is a drawing stream with no header: records, each starting with
// RecordStart and its kind, then EndMark. Coordinates, radii and offsets are
// Pair100 values (low + 100 * high).
#pragma once

#include <cstdint>

// The byte every record starts with, and the byte that ends the picture where a
// record would start, a point list at a point's first byte and a text.
inline constexpr uint8_t RecordStart = 123;
inline constexpr uint8_t EndMark = 125;

// Byte 1 of a record.
enum RecordKind : uint8_t {
  PolylineRecord = 1,
  CircleRecord = 2,
  FilledPolygonRecord = 3,
  FilledCircleRecord = 4,
  EllipseRecord = 5,
  TextRecord = 6,
};
inline constexpr uint8_t kFirstRecordKind = PolylineRecord;
inline constexpr uint8_t kLastRecordKind = TextRecord;

// Where each record's fixed part ends: a polyline's point list starts after its
// first point, a polygon's after its fill pattern, a text's bytes after its
// offsets. The fixed-length records count their stepped-over closing byte.
inline constexpr uint32_t kPolylineHeadBytes = 7;
inline constexpr uint32_t kCircleRecordBytes = 10;
inline constexpr uint32_t kPolygonHeadBytes = 5;
inline constexpr uint32_t kFilledCircleRecordBytes = 12;
inline constexpr uint32_t kEllipseRecordBytes = 12;
inline constexpr uint32_t kTextHeadBytes = 11;

// The longest picture file the store accepts.
inline constexpr uint32_t kPictureMaxBytes = 16384;
// The most points a polygon may have (the interpreter's point buffer).
inline constexpr int kPointBufferSize = 1501;
// The most bytes of a text record's text.
inline constexpr int kTextMaxBytes = 41;
// A polyline point that starts beyond this stream offset is refused.
inline constexpr uint32_t kLastPolylinePoint = kPictureMaxBytes - 4;
// The largest value a writer stores: low = v mod 100 keeps every low byte
// below 100 and so never 125, with the high part in one byte. A reader takes
// any bytes, up to 255 + 100 * 255.
inline constexpr int kPair100MaxWritten = 99 + 100 * 255;
