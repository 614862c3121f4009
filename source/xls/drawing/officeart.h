#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// OfficeArt records: the drawing layer that binary workbooks carry inside their drawing records.
namespace quire::xls::art {

namespace Type {
constexpr uint16_t DggContainer = 0xF000, BStoreContainer = 0xF001, DgContainer = 0xF002, SpgrContainer = 0xF003,
                   SpContainer = 0xF004, SolverContainer = 0xF005, Fdgg = 0xF006, Fbse = 0xF007, Fdg = 0xF008,
                   Fspgr = 0xF009, Fsp = 0xF00A, Fopt = 0xF00B, ClientTextbox = 0xF00D, ClientAnchor = 0xF010,
                   ClientData = 0xF011, SplitMenuColors = 0xF11E, BlipFirst = 0xF018, BlipLast = 0xF117;
}

// A record within a buffer: its header fields and where its body lies.
struct Record {
    uint16_t version = 0;
    uint16_t instance = 0;
    uint16_t type = 0;
    uint32_t length = 0;
    size_t start = 0;  // the header
    size_t body = 0;   // start + 8
    size_t end = 0;    // body + length

    // Some writers leave the version of a container at 0: its type tells it too.
    bool isContainer() const { return version == 0xF || (type >= Type::DggContainer && type <= Type::SolverContainer); }
};

constexpr size_t kHeaderSize = 8;

// The record whose header starts at pos; throws `message` when it does not fit before end.
Record readRecord(const uint8_t* data, size_t pos, size_t end, const char* message);

void appendHeader(std::vector<uint8_t>& out, uint16_t version, uint16_t instance, uint16_t type, uint32_t length);
// Rewrites the length of the record whose header starts at `header`.
void patchLength(std::vector<uint8_t>& out, size_t header, uint32_t length);

// One property of a property table (OfficeArtFOPTE): id with its blip and complex flags, and value.
struct Property {
    uint16_t id;
    uint32_t value;
};
// A simple property table, complex parts not used.
std::vector<uint8_t> propertyTable(const std::vector<Property>& properties, uint16_t type = Type::Fopt);
// The value of property `id` (flags ignored) in a table body, when present.
bool findProperty(const uint8_t* body, size_t length, uint16_t count, uint16_t id, uint32_t& value);

}  // namespace quire::xls::art
