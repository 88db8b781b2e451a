// One half of a program with two different definitions of one struct; linked with the
// project's one-definition check, it must fail.

namespace pak {

struct Same {
    int count;
};

int countOf(int value) {
    const Same same{value};
    return same.count;
}

}  // namespace pak
