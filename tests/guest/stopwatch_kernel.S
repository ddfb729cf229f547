// The first page of the benchmark's kernel. Its first instruction reads the counter; it then prints
// the value as "probe tick HEX" and stops.
        .section .text.kernel_start, "ax"
        .global kernel_start
kernel_start:
        mrs     x19, cntvct_el0
        mov     x20, #0x09000000        // The serial port's data register.
        adr     x0, opening
        bl      put_text
        mov     x1, #60
1:      lsr     x2, x19, x1
        and     x2, x2, #15
        adr     x0, digits
        ldrb    w2, [x0, x2]
        str     w2, [x20]
        subs    x1, x1, #4
        b.ge    1b
        adr     x0, closing
        bl      put_text
        movz    x0, #0x8400, lsl #16    // PSCI SYSTEM_OFF
        movk    x0, #0x0008
        hvc     #0
        b       .

put_text:
        ldrb    w2, [x0], #1
        cbz     w2, 1f
        str     w2, [x20]
        b       put_text
1:      ret

digits:  .ascii "0123456789abcdef"
opening: .asciz "\r\nprobe tick "
closing: .asciz "\r\nPowering off.\r\n"
