// The buffered text file reader under random operations. The input gives
// the buffer size, a list of operations and the file's bytes; every line,
// position and end test is compared with a plain model of the line rules,
// and every line read again after TextSeek(TextPos) must be the same line.
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "text/text_file.h"

using namespace orblex;

namespace fuzz_text_file {
struct Seen {
    std::int32_t pos;
    Text line;
};

void CompareLine(TextFile& f, LineModel& model, std::vector<Seen>& seen) {
    std::int32_t before = TextPos(f);
    FuzzCheck(before == static_cast<std::int32_t>(model.pos));
    Text got;
    ReadLine(f, got);
    Text want = model.ReadLine();
    FuzzCheck(got == want);
    FuzzCheck(TextPos(f) == static_cast<std::int32_t>(model.pos));
    if (seen.size() < 64) seen.push_back({before, got});
}
}  // namespace fuzz_text_file

int FuzzTextFile(const std::uint8_t* data, std::size_t size) {
    using namespace fuzz_text_file;
    FuzzStartUp();
    FuzzInput in{data, size};
    // Buffer sizes from 1 byte up, small ones often: the line end and the
    // Ctrl-Z tests must work across every buffer boundary.
    std::uint32_t bufferSize;
    std::uint8_t sizeSel = in.Byte();
    if (sizeSel < 128) bufferSize = 1 + sizeSel % 16;
    else if (sizeSel < 192) bufferSize = 128;
    else bufferSize = 1 + (static_cast<std::uint32_t>(in.Byte()) << 5 | (sizeSel & 31));
    std::size_t opCount = in.Byte();
    std::string_view ops = in.Take(opCount);
    std::string_view bytes = in.Rest();

    const std::string path = FuzzDir() + "text_file.dat";
    FuzzWriteFile(path, bytes);

    std::vector<unsigned char> buffer(bufferSize + 16);
    // Bytes beyond the buffer's size must never be touched: fill them with
    // a pattern and check it at the end.
    std::memset(buffer.data(), 0xA5, buffer.size());
    try {
        TextFile f;
        AssignText(f, path);
        SetTextBuffer(f, buffer.data(), bufferSize);
        FuzzCheck(TextPos(f) == -1);
        FuzzCheck(!TextSeek(f, 0));
        FuzzCheck(ResetText(f));

        LineModel model{bytes};
        std::vector<Seen> seen;
        std::size_t k = 0;
        FuzzInput opIn{reinterpret_cast<const std::uint8_t*>(ops.data()), ops.size()};
        while (opIn.size > 0 && k++ < 512) {
            std::uint8_t op = opIn.Byte();
            switch (op % 6) {
                case 0:
                case 1:
                    CompareLine(f, model, seen);
                    break;
                case 2: {   // back to a line read before: the same line again
                    if (seen.empty()) break;
                    const Seen s = seen[opIn.Byte() % seen.size()];
                    FuzzCheck(TextSeek(f, s.pos));
                    model.pos = static_cast<std::size_t>(s.pos);
                    FuzzCheck(TextPos(f) == s.pos);
                    Text again;
                    ReadLine(f, again);
                    FuzzCheck(again == s.line);
                    FuzzCheck(again == model.ReadLine());
                    break;
                }
                case 3: {   // any offset: negative ones fail and change nothing
                    std::int32_t target = static_cast<std::int32_t>(opIn.Word32());
                    if (op & 0x80) target = static_cast<std::int32_t>(target % (bytes.size() + 8));
                    std::int32_t before = TextPos(f);
                    bool ok = TextSeek(f, target);
                    if (target < 0) {
                        FuzzCheck(!ok);
                        FuzzCheck(TextPos(f) == before);
                    } else {
                        FuzzCheck(ok);
                        FuzzCheck(TextPos(f) == target);
                        model.pos = static_cast<std::size_t>(target);
                    }
                    break;
                }
                case 4:
                    FuzzCheck(TextEof(f) == model.Eof());
                    FuzzCheck(TextPos(f) == static_cast<std::int32_t>(model.pos));
                    break;
                case 5: {   // a new buffer size while open keeps the position
                    std::uint32_t newSize = 1 + opIn.Byte() % static_cast<std::uint32_t>(bufferSize);
                    SetTextBuffer(f, buffer.data(), newSize);
                    FuzzCheck(TextPos(f) == static_cast<std::int32_t>(model.pos));
                    break;
                }
            }
        }
        // Read on to the end; every line's position is where the model says.
        std::size_t lines = 0;
        while (!TextEof(f) && lines++ < 100000) {
            FuzzCheck(!model.Eof());
            CompareLine(f, model, seen);
        }
        FuzzCheck(model.Eof());
        CloseText(f, "fuzz");
        FuzzCheck(TextPos(f) == -1);
        FuzzCheck(!TextSeek(f, 0));
    } catch (const FuzzExit&) {
        FuzzCheck(false);   // no fatal stop may happen on a readable file
    }
    for (std::size_t i = bufferSize; i < buffer.size(); ++i) FuzzCheck(buffer[i] == 0xA5);
    return 0;
}

#ifdef ORBLEX_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return FuzzTextFile(data, size);
}
#endif
