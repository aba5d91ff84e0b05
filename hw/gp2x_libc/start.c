/* The program's entry on the console. newlib's own Linux start file calls main() without
   running the static constructors first, and C++ needs them (every global object with a
   constructor), so the entry is ours: the kernel leaves argc, the arguments and the
   environment on the stack. */
#include <stdlib.h>

extern char** environ;
extern int main(int argc, char** argv, char** envp);
extern void __libc_init_array(void);

__attribute__((used, noreturn)) static void start_c(long* stack) {
  const int argc = (int)stack[0];
  char** const argv = (char**)(stack + 1);
  environ = argv + argc + 1;
  __libc_init_array();
  exit(main(argc, argv, environ));
}

/* The stack pointer as the kernel left it, before any frame of ours moves it. */
__attribute__((naked, noreturn)) void _start(void) {
  __asm__ volatile(
      "mov r0, sp\n"
      "bic sp, sp, #7\n"
      "mov fp, #0\n"
      "b start_c\n");
}
