! Reference lines of the closure information file and the set and variable information file
! for the tables of closure_information_file_test.cpp, written with the edit descriptors of
! the file layout by formatted output (a value too wide for its field comes out as
! asterisks). Build and run once:
!   gfortran -o ref closure_information_reference.f90 && ./ref
! It writes closure_information_reference.cli and closure_information_reference.svi.
program closure_information_reference
  implicit none
  character(len=200) :: buf
  character(len=12) :: stnam(3), stel(3)
  character(len=80) :: stlb(3)
  character(len=1) :: stelst(3), vcstat(5), vctp(5), chars(45)
  integer :: ssz(3), elad(3)
  character(len=15) :: vcnam(5)
  character(len=170) :: vclb(5)
  integer :: vectle(5), vcnind(5), orexco(5), vcstn(11), orexli(7)
  integer :: s, v, k, ia, il, j, last, u
  character(len=15) :: name

  stnam = [character(len=12) :: 'LIGHT', 'HUE', 'SHADE']
  ssz = [3, -5, 2]
  stlb = [character(len=80) :: 'Light sources', 'Colours, size unset', 'Shades without names']
  stelst = ['k', 'u', 'u']
  elad = [1, 4, 4]
  stel = [character(len=12) :: 'lamp', 'candle', 'torch']
  vcnam = [character(len=15) :: 'glow', 'tint', 'dusk', 'flare', 'void']
  vclb(1) = 'Glow of each light source'
  vclb(2) = 'Tint by light and shade'
  vclb(3) = ' '
  vclb(4) = repeat('flare of every kind ', 8) // 'beyond-160'
  vclb(5) = 'No components at all'
  vectle = [3, 6, 1, 1500000000, 0]
  vcnind = [1, 2, 0, 8, 0]
  vcstn = [1, 1, 3, 1, 3, 1, 3, 1, 3, 1, 123456]
  orexco = [3, 4, 0, 3, 0]
  orexli = [1, 2, 3, 5, 7, 1000000000, 1000000001]
  vcstat = ['c', 'b', 'B', 'c', 'o']
  vctp = ['p', 'c', 'c', 'p', 'c']

  open(newunit=u, file='closure_information_reference.cli', status='replace', form='formatted')
  write(u, '(A)') '#SETS'
  write(u, '(I5)') 3
  do s = 1, 3
    buf = ' '
    write(buf(1:5), '(I5)') s
    buf(7:18) = stnam(s)
    write(buf(19:28), '(I10)') max(ssz(s), -1)
    buf(31:31) = stelst(s)
    buf(32:111) = stlb(s)
    write(u, '(A)') trim(buf)
    if (stelst(s) == 'k' .and. ssz(s) > 0) then
      do k = 1, ssz(s)
        write(u, '(A)') stel(elad(s) + k - 1)
      end do
    end if
  end do
  write(u, '(A)') '#VARIABLES'
  write(u, '(I10)') 5
  ia = 0
  il = 0
  do v = 1, 5
    buf = ' '
    write(buf(1:5), '(I5)') v
    buf(7:21) = vcnam(v)
    write(buf(23:32), '(I10)') vectle(v)
    write(buf(34:38), '(I5)') vcnind(v)
    if (orexco(v) == vectle(v)) then
      buf(40:40) = 'X'
    else if (orexco(v) == 0) then
      buf(40:40) = 'N'
    else
      buf(40:40) = 'x'
    end if
    buf(41:200) = vclb(v)(1:160)
    write(u, '(A)') trim(buf)
    if (vcnind(v) > 0) then
      write(u, '(7I5)') (vcstn(ia + k), k = 1, vcnind(v))
      ia = ia + vcnind(v)
    end if
    if (orexco(v) > 0 .and. orexco(v) < vectle(v)) then
      write(u, '(I9)') orexco(v)
      j = 1
      do while (j <= orexco(v))
        last = j
        do while (last < orexco(v))
          if (orexli(il + last + 1) /= orexli(il + last) + 1) exit
          last = last + 1
        end do
        write(u, '(2I9)') orexli(il + j), orexli(il + last)
        j = last + 1
      end do
      il = il + orexco(v)
    end if
  end do
  write(u, '(A)') '#VCSTAT'
  write(u, '(40A1)') ('s', k = 1, 0), (merge('s', vcstat(k), vcstat(k) == 'B'), k = 1, 5)
  write(u, '(A)') '#VCTP'
  write(u, '(40A1)') (vctp(k), k = 1, 5)
  write(u, '(A)') '#SUBSETS'
  write(u, '(I6)') 2
  write(u, '(3I6)') 1, 3, 1
  write(u, '(3I6)') 2, 1000000, 2
  close(u)

  ! 45 variables of one component each, statuses c and B in turn.
  open(newunit=u, file='closure_information_reference.svi', status='replace', form='formatted')
  write(u, '(A)') '#SETS'
  write(u, '(I5)') 0
  write(u, '(A)') '#VARIABLES'
  write(u, '(I10)') 45
  do v = 1, 45
    buf = ' '
    write(buf(1:5), '(I5)') v
    write(name, '(A,I2.2)') 'spark', v
    buf(7:21) = name
    write(buf(23:32), '(I10)') 1
    write(buf(34:38), '(I5)') 0
    buf(40:40) = '?'
    write(u, '(A)') trim(buf)
    chars(v) = merge('c', 's', mod(v, 2) == 1)
  end do
  write(u, '(A)') '#VCSTAT'
  write(u, '(40A1)') chars
  write(u, '(A)') '#VCTP'
  write(u, '(40A1)') ('p', k = 1, 45)
  close(u)
end program closure_information_reference
