/* A qemu TCG plugin that counts the guest instructions a program executes.
 *
 *   qemu-arm -plugin ./insn_count.so,out=FILE[,wait=NAME] ./program
 *
 * At exit it writes "instructions N" to FILE (to qemu's log without out=). Each translated
 * block adds its instruction count every time it runs. A block left early by a fault is
 * counted whole, and conditional instructions whose condition fails count as executed, as they
 * take a cycle on the processor too.
 *
 * wait=NAME also writes "waiting W": the part of N spent in the functions whose symbol holds
 * NAME and in what they call. A frame's busy-wait reads the clock over and over; on the
 * emulated board each reading moves a virtual clock by a fixed step, so the wait costs the
 * same number of readings whatever the frame did, and it has to be told apart from the work.
 * A block of NAME starts a wait; blocks of the compiler's helpers (symbols starting with "__":
 * soft float, 64-bit division) and of the board's clock keep it; any other block ends it.
 *
 * Debian's qemu-user accepts -plugin but ships no plugin header, so the few declarations of
 * the plugin interface (version 1, as qemu 7.2 has it) that this file uses are written here. */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;

typedef struct {
  const char* target_name;
  struct {
    int min;
    int cur;
  } version;
  bool system_emulation;
  union {
    struct {
      int smp_vcpus;
      int max_vcpus;
    } system;
  };
} qemu_info_t;

enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };

enum qemu_plugin_cb_flags { QEMU_PLUGIN_CB_NO_REGS, QEMU_PLUGIN_CB_R_REGS, QEMU_PLUGIN_CB_RW_REGS };
struct qemu_plugin_insn;

typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);
typedef void (*qemu_plugin_vcpu_udata_cb_t)(unsigned int vcpu_index, void* userdata);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb* tb, enum qemu_plugin_op op,
                                              void* ptr, uint64_t imm);
void qemu_plugin_register_vcpu_tb_exec_cb(struct qemu_plugin_tb* tb, qemu_plugin_vcpu_udata_cb_t cb,
                                          enum qemu_plugin_cb_flags flags, void* userdata);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
struct qemu_plugin_insn* qemu_plugin_tb_get_insn(const struct qemu_plugin_tb* tb, size_t idx);
const char* qemu_plugin_insn_symbol(const struct qemu_plugin_insn* insn);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);
void qemu_plugin_outs(const char* string);

#define PLUGIN_EXPORT __attribute__((visibility("default")))

PLUGIN_EXPORT int qemu_plugin_version = 1;

static uint64_t executed, waiting;
static char out_path[4096];
static char wait_name[256];
static bool in_wait;

/* What a block does to the wait, packed with its size into the callback's pointer. */
enum { BLOCK_OTHER = 0, BLOCK_WAIT = 1, BLOCK_KEEPS = 2 };

static int classify(const char* symbol) {
  if (symbol == NULL) return BLOCK_KEEPS; /* no symbol: a stub between library calls */
  if (strstr(symbol, wait_name) != NULL) return BLOCK_WAIT;
  if (strncmp(symbol, "__", 2) == 0) return BLOCK_KEEPS;
  if (strstr(symbol, "time_of_day") != NULL || strstr(symbol, "EmulatedBoard4tick") != NULL ||
      strstr(symbol, "2hw5boardEv") != NULL)
    return BLOCK_KEEPS;
  return BLOCK_OTHER;
}

static void on_block(unsigned int vcpu, void* packed) {
  (void)vcpu;
  const uintptr_t word = (uintptr_t)packed;
  const int kind = (int)(word & 3);
  const uint64_t n = word >> 2;
  if (kind == BLOCK_WAIT) in_wait = true;
  if (kind == BLOCK_OTHER) in_wait = false;
  executed += n;
  if (in_wait) waiting += n;
}

static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
  (void)id;
  const size_t n = qemu_plugin_tb_n_insns(tb);
  if (wait_name[0] == 0) {
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &executed, n);
    return;
  }
  const int kind = classify(qemu_plugin_insn_symbol(qemu_plugin_tb_get_insn(tb, 0)));
  qemu_plugin_register_vcpu_tb_exec_cb(tb, on_block, QEMU_PLUGIN_CB_NO_REGS,
                                       (void*)(((uintptr_t)n << 2) | (uintptr_t)kind));
}

static void report(qemu_plugin_id_t id, void* userdata) {
  (void)id;
  (void)userdata;
  char line[96];
  if (wait_name[0] != 0) {
    snprintf(line, sizeof line, "instructions %llu\nwaiting %llu\n", (unsigned long long)executed,
             (unsigned long long)waiting);
  } else {
    snprintf(line, sizeof line, "instructions %llu\n", (unsigned long long)executed);
  }
  FILE* f = out_path[0] ? fopen(out_path, "w") : NULL;
  if (f) {
    fputs(line, f);
    fclose(f);
  } else {
    qemu_plugin_outs(line);
  }
}

PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc,
                                      char** argv) {
  (void)info;
  for (int i = 0; i < argc; ++i) {
    if (strncmp(argv[i], "out=", 4) == 0) {
      snprintf(out_path, sizeof out_path, "%s", argv[i] + 4);
    } else if (strncmp(argv[i], "wait=", 5) == 0 && argv[i][5] != 0) {
      snprintf(wait_name, sizeof wait_name, "%s", argv[i] + 5);
    } else {
      fprintf(stderr, "insn_count: unknown argument '%s' (out=FILE, wait=NAME)\n", argv[i]);
      return -1;
    }
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
  qemu_plugin_register_atexit_cb(id, report, NULL);
  return 0;
}
