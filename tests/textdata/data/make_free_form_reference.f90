! Run: gfortran make_free_form_reference.f90 -o mk && ./mk < free_form_cases.txt > free_form_reference.txt
! For each case ("#case name type count", then its input lines) reads count values of the
! type (r real(4), d real(8), i integer(4)) list-directed from the lines, each value preset
! to -99, and then the next line as text. Writes the case, its input, then
! "#result status v1 .. vn" (status -1 end of file, 0 read, 1 error; reals as their bits in
! hex) and "#next [line]" or "#next <eof>".
program make_free_form_reference
  implicit none
  character(len=200) :: line, head, name
  character(len=1) :: kind
  integer :: count, ios
  logical :: have_case
  have_case = .false.
  open (20, status='scratch', form='formatted')
  do
    read (*, '(A)', iostat=ios) line
    if (ios /= 0) exit
    if (line(1:6) == '#case ') then
      if (have_case) call run_case()
      head = line
      read (line(7:), *) name, kind, count
      have_case = .true.
      close (20)
      open (20, status='scratch', form='formatted')
    else
      write (20, '(A)') trim(line)
    end if
  end do
  if (have_case) call run_case()
contains
  subroutine run_case()
    real(4) :: r(20)
    real(8) :: d(20)
    integer(4) :: n(20)
    integer :: ios2, i, stat
    character(len=200) :: copy
    write (*, '(A)') trim(head)
    rewind (20)
    do
      read (20, '(A)', iostat=ios2) copy
      if (ios2 /= 0) exit
      write (*, '(A)') trim(copy)
    end do
    rewind (20)
    r = -99.0
    d = -99.0d0
    n = -99
    select case (kind)
    case ('r')
      read (20, *, iostat=ios2) (r(i), i = 1, count)
    case ('d')
      read (20, *, iostat=ios2) (d(i), i = 1, count)
    case default
      read (20, *, iostat=ios2) (n(i), i = 1, count)
    end select
    stat = ios2
    if (stat > 0) stat = 1
    if (stat < 0) stat = -1
    write (*, '(A,I0)', advance='no') '#result ', stat
    do i = 1, count
      select case (kind)
      case ('r')
        write (*, '(1X,Z8.8)', advance='no') r(i)
      case ('d')
        write (*, '(1X,Z16.16)', advance='no') d(i)
      case default
        write (*, '(1X,I0)', advance='no') n(i)
      end select
    end do
    write (*, '(A)') ''
    if (stat == 0) then
      read (20, '(A)', iostat=ios2) copy
      if (ios2 == 0) then
        write (*, '(A)') '#next [' // trim(copy) // ']'
      else
        write (*, '(A)') '#next <eof>'
      end if
    else
      write (*, '(A)') '#next -'
    end if
  end subroutine run_case
end program make_free_form_reference
