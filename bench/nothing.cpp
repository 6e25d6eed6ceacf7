// A program that does nothing, linked as kestrow is: the floor of starting a process.
int main() {
    return 0;
}
