// HGEARS, the door interface: the process wiring lands with the terminal keyboard.
int main() { return 1; }
