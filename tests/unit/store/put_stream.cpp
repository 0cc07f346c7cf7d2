// Test helper: runs the put stream of put_stream_ops.h on a box and prints each step's number
// once its write has returned, so a parent that kills it knows which writes it may count on.
#include "put_stream_ops.h"

#include "store/box.h"
#include "store/store_error.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: store_put_stream DIR BOX STEPS [HEX_KEY]\n");
        return 2;
    }
    std::optional<QByteArray> key;
    if (argc == 5)
        key = QByteArray::fromHex(argv[4]);
    try {
        auto box = Box::open(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), key);
        const int steps = std::atoi(argv[3]);
        for (int step = 0; step < steps; ++step) {
            PutStream::apply(*box, step);
            std::printf("%d\n", step);
            std::fflush(stdout);
        }
        box->close();
    } catch (const StoreError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
