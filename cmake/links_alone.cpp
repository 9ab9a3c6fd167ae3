// A program that holds every object of one library: it links only when the
// library and the libraries it names provide every symbol those objects use.
int main() { return 0; }
