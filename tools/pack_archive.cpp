// Archive packer: writes data.dat from a folder tree (folders become storages, files streams).
// Placeholder until the compound-file service exists: writes an empty file.
#include <cstdio>
int main(int argc, char** argv)
{
    if (argc != 3) { std::fprintf(stderr, "usage: %s DATA_DIR OUT_FILE\n", argv[0]); return 2; }
    std::FILE* f = std::fopen(argv[2], "wb");
    if (!f) return 1;
    std::fclose(f);
    return 0;
}
