// The program that links one module whole: it needs nothing of the module, which brings every object of its own.
int main() {
    return 0;
}
