#pragma once

// Layout constants shared by the reader and the writer of Paradox tables.

#include <cstdint>

namespace tessaro::paradox::format {

// Table header (little-endian control fields).
inline constexpr int RecordSize = 0x00; // u16
inline constexpr int HeaderSize = 0x02; // u16
inline constexpr int FileType = 0x04; // u8: 0 keyed .db, 2 unkeyed .db
inline constexpr int BlockSizeKiB = 0x05; // u8
inline constexpr int NumRecords = 0x06; // u32
inline constexpr int NextBlock = 0x0A; // u16
inline constexpr int FileBlocks = 0x0C; // u16
inline constexpr int FirstBlock = 0x0E; // u16
inline constexpr int LastBlock = 0x10; // u16
inline constexpr int NumFields = 0x21; // u16
inline constexpr int Encryption1 = 0x25; // u32
inline constexpr int SortOrder = 0x29; // u8
inline constexpr int ChangeCount1 = 0x2D; // u8
inline constexpr int ChangeCount2 = 0x2E; // u8
inline constexpr int VersionId = 0x39; // u8
inline constexpr int MaxBlocks = 0x3A; // u16
inline constexpr int Unknown3E = 0x3E; // 2 bytes, 1F 0F in data tables
inline constexpr int RealHeaderSize = 0x51; // u16
inline constexpr int Unknown56 = 0x56; // u8, 0x20 in data tables
inline constexpr int CommonHeaderEnd = 0x58;
// Data tables of version 4.0 and later carry 32 more bytes before the field descriptions.
inline constexpr int FileVersion3 = 0x58; // u16
inline constexpr int FileVersion4 = 0x5A; // u16
inline constexpr int Encryption2 = 0x5C; // u32
inline constexpr int HighFieldId = 0x64; // u16
inline constexpr int HighFieldIdInfo = 0x66; // u16
inline constexpr int CodePage = 0x6A; // u16
inline constexpr int Unknown6C = 0x6C; // 4 bytes
inline constexpr int ExtendedHeaderEnd = 0x78;

inline constexpr std::uint32_t NoEncryption = 0xFF00FF00;
inline constexpr int FirstExtendedVersion = 5; // 4.0
inline constexpr int Version7 = 12;
inline constexpr int TableNameLength(int versionId)
{
    return versionId >= Version7 ? 261 : 79;
}

// Data block header.
inline constexpr int BlockHeaderSize = 6; // next u16, previous u16, offset of last record s16

// Blob file.
inline constexpr int MbBlockSize = 4096;
inline constexpr int MbHeaderBlock = 0;
inline constexpr int MbSingleBlob = 2;
inline constexpr int MbSuballocated = 3;
inline constexpr int MbFreeBlock = 4;
inline constexpr int SingleBlobHeaderSize = 9; // type, u16 blocks, u32 length, u16 modification
inline constexpr int SuballocatedHeaderSize = 12;
inline constexpr int SuballocatedEntries = 64;
inline constexpr int SuballocatedEntrySize
    = 5; // chunk offset, chunks, u16 mod, bytes in last chunk
inline constexpr int ChunkSize = 16;
inline constexpr int FirstDataChunk = 0x150 / ChunkSize;
inline constexpr int SuballocationThreshold = 2048;
inline constexpr int BlobPointerSize = 10; // u32 offset|index, u32 length, u16 modification

// A graphic field's blob: 01 00 00 01, the bitmap length (u32), the bitmap.
inline constexpr int GraphicHeaderSize = 8;
inline constexpr unsigned char GraphicMagic[4] = {0x01, 0x00, 0x00, 0x01};

} // namespace tessaro::paradox::format
