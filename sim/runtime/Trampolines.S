// Forwarding stubs for MSHookMessageEx. When a hooked selector is only inherited,
// the saved slot gets one of these: it asks the runtime which implementation the
// superclass has now, then jumps there with every argument register intact.
#if defined(__x86_64__)
        .text
        .globl  simrt_trampolines
        .hidden simrt_trampolines
        .balign 16
simrt_trampolines:
        .set    index, 0
        .rept   256
        .balign 16
        movl    $index, %r11d
        jmp     simrt_trampoline_common
        .set    index, index + 1
        .endr

        .balign 16
simrt_trampoline_common:
        pushq   %rbp
        movq    %rsp, %rbp
        subq    $208, %rsp
        movq    %rdi, 0(%rsp)
        movq    %rsi, 8(%rsp)
        movq    %rdx, 16(%rsp)
        movq    %rcx, 24(%rsp)
        movq    %r8, 32(%rsp)
        movq    %r9, 40(%rsp)
        movq    %rax, 48(%rsp)
        movdqu  %xmm0, 64(%rsp)
        movdqu  %xmm1, 80(%rsp)
        movdqu  %xmm2, 96(%rsp)
        movdqu  %xmm3, 112(%rsp)
        movdqu  %xmm4, 128(%rsp)
        movdqu  %xmm5, 144(%rsp)
        movdqu  %xmm6, 160(%rsp)
        movdqu  %xmm7, 176(%rsp)
        movl    %r11d, %edi
        call    simrt_resolve_trampoline@PLT
        movq    %rax, %r11
        movq    0(%rsp), %rdi
        movq    8(%rsp), %rsi
        movq    16(%rsp), %rdx
        movq    24(%rsp), %rcx
        movq    32(%rsp), %r8
        movq    40(%rsp), %r9
        movq    48(%rsp), %rax
        movdqu  64(%rsp), %xmm0
        movdqu  80(%rsp), %xmm1
        movdqu  96(%rsp), %xmm2
        movdqu  112(%rsp), %xmm3
        movdqu  128(%rsp), %xmm4
        movdqu  144(%rsp), %xmm5
        movdqu  160(%rsp), %xmm6
        movdqu  176(%rsp), %xmm7
        leave
        jmp     *%r11
#endif
        .section .note.GNU-stack,"",@progbits
