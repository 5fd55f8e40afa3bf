// Prints the math digest, for the test that runs it with the CPU's fused
// multiply-add paths of the C library switched off.
#include "tests/media/math_digest.h"

#include <cstdio>

int main() {
    const MathDigest d = mathDigest();
    std::printf("%016llx %016llx\n", (unsigned long long)d.portable, (unsigned long long)d.library);
    return 0;
}
