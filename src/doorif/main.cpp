// HGEARS, the door interface: the flow lands with the start-up code.
int main() { return 1; }
