// The other half: a different struct of the same name, as two headers that both declare one
// would make.

namespace pak {

struct Same {
    double count;
    int extra;
};

int countOf(int value);

}  // namespace pak

int main() {
    const pak::Same same{1.5, 2};
    return pak::countOf(same.extra) == 2 ? 0 : 1;
}
