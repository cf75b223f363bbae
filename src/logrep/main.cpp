// HGEARLOG, the log reporter: the flow lands with the reporter.
int main() { return 1; }
